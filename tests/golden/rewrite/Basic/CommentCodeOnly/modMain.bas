Attribute VB_Name = "modMain"
Option Explicit
' Module comment
Public Const USED_CONST = 1
Private Const UNUSED_CONST = 2, OTHER_UNUSED = 3
Public gUsed As Long, gUnused As Long
Private Declare Function GetTickCount Lib "kernel32" () As Long
Private Declare Function UnusedApi Lib "kernel32" _
    Alias "GetVersion" () As Long
Public Type Pair
    A As Long
    B As Long
End Type

' Starts the program.
Sub Main()
    Dim n As Long, unusedLocal As Long
    Dim shape As IShape
    n = USED_CONST + gUsed
    gUsed = GetTickCount
    Helper n
Retry:
    Set shape = New Circle
    shape.Draw
    frmMain.Show
End Sub

Private Sub Helper(ByVal n As Long)
    Debug.Print n ' the count
End Sub

' Nothing calls this.
Private Sub Dead()
'    Dim d As Pair 'TLX NR
'    d.A = 1 'TLX NR
End Sub
