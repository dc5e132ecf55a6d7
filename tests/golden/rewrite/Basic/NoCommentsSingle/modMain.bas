Attribute VB_Name = "modMain"
Option Explicit
Public Const USED_CONST = 1
Public gUsed As Long
Private Declare Function GetTickCount Lib "kernel32" () As Long
Sub Main()
    Dim n As Long
    Dim shape As IShape
    n = USED_CONST + gUsed
    gUsed = GetTickCount
    Helper n
    Set shape = New Circle
    shape.Draw
    frmMain.Show
End Sub
Private Sub Helper(ByVal n As Long)
    Debug.Print n
End Sub
