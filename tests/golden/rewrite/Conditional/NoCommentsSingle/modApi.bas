Attribute VB_Name = "modApi"
Option Explicit
#If VBA7 Then
Private Function Used(ByVal h As LongPtr) As LongPtr
#Else
Private Function Used(ByVal h As Long) As Long
#End If
    Used = h + 1
End Function
#If VBA7 Then
Private Sub Paint64(ByVal hDC As LongPtr)
#Else
Private Sub Paint32(ByVal hDC As Long)
#End If
    Debug.Print hDC
End Sub
#If VBA7 Then
Private Declare PtrSafe Function GetTickCount Lib "kernel32" () As Long
#Else
Private Declare Function GetTickCount Lib "kernel32" () As Long
#End If
Sub Main()
    Dim items As New Items
    Debug.Print Used(GetTickCount())
    items.Add "one"
    Debug.Print items.Item(1)
    Nested
    Paint32 0
End Sub
