Attribute VB_Name = "modApi"
Option Explicit

' Unused: two headers, one body
'#If VBA7 Then 'TLX NR
'Private Function Unused(ByVal h As LongPtr) As LongPtr 'TLX NR
'#Else 'TLX NR
'Private Function Unused(ByVal h As Long) As Long 'TLX NR
'#End If 'TLX NR
'    Dim twice As Long 'TLX NR
'    twice = 2 'TLX NR
'    Unused = h * twice 'TLX NR
'End Function 'TLX NR

' Used: kept whole
#If VBA7 Then
Private Function Used(ByVal h As LongPtr) As LongPtr
#Else
Private Function Used(ByVal h As Long) As Long
#End If
    Used = h + 1
End Function

' Named apart by configuration: only one of the names is called
#If VBA7 Then
Private Sub Paint64(ByVal hDC As LongPtr)
#Else
Private Sub Paint32(ByVal hDC As Long)
#End If
    Debug.Print hDC
End Sub

#If VBA7 Then
Private Declare PtrSafe Function GetTickCount Lib "kernel32" () As Long
'Private Sub Idle(ByVal h As LongPtr) 'TLX NR
#Else
Private Declare Function GetTickCount Lib "kernel32" () As Long
'Private Sub Idle(ByVal h As Long) 'TLX NR
#End If
'    Debug.Print h 'TLX NR
'End Sub 'TLX NR

'#If Win64 Then 'TLX NR
'Private Declare PtrSafe Function DeadApi Lib "user32" Alias "GetFocus" () As LongPtr 'TLX NR
'#Else 'TLX NR
'Private Declare Function DeadApi Lib "user32" Alias "GetFocus" () As Long 'TLX NR
'#End If 'TLX NR

Sub Main()
    Dim items As New Items
    Debug.Print Used(GetTickCount())
    items.Add "one"
    Debug.Print items.Item(1)
    Nested
    Paint32 0
End Sub
