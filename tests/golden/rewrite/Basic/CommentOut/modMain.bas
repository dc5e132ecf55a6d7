Attribute VB_Name = "modMain"
Option Explicit
' Module comment
Public Const USED_CONST = 1
'Private Const UNUSED_CONST = 2 'TLX NR
'Private Const OTHER_UNUSED = 3 'TLX NR
Public gUsed As Long
'Public gUnused As Long 'TLX NR
Private Declare Function GetTickCount Lib "kernel32" () As Long
'Private Declare Function UnusedApi Lib "kernel32" Alias "GetVersion" () As Long 'TLX NR
'Public Type Pair 'TLX NR
'    A As Long 'TLX NR
'    B As Long 'TLX NR
'End Type 'TLX NR

' Starts the program.
Sub Main()
    Dim n As Long
'    Dim unusedLocal As Long 'TLX NR
    Dim shape As IShape
    n = USED_CONST + gUsed
    gUsed = GetTickCount
    Helper n
Retry: 'TLX NR
    Set shape = New Circle
    shape.Draw
    frmMain.Show
End Sub

Private Sub Helper(ByVal n As Long)
    Debug.Print n ' the count
End Sub

' Nothing calls this.
'Private Sub Dead() 'TLX NR
'    Dim d As Pair 'TLX NR
'    d.A = 1 'TLX NR
'End Sub 'TLX NR
