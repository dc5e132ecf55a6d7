Attribute VB_Name = "modApi"
Option Explicit

' Unused: two headers, one body

#If VBA7 Then

Private Function Unused(ByVal h As LongPtr) As LongPtr

#Else

Private Function Unused(ByVal h As Long) As Long

#End If

    Dim twice As Long

    twice = 2

    Unused = h * twice

End Function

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

Private Sub Idle(ByVal h As LongPtr)

#Else

Private Declare Function GetTickCount Lib "kernel32" () As Long

Private Sub Idle(ByVal h As Long)

#End If

    Debug.Print h

End Sub

#If Win64 Then

Private Declare PtrSafe Function DeadApi Lib "user32" Alias "GetFocus" () As LongPtr 'TLX NR

#Else

Private Declare Function DeadApi Lib "user32" Alias "GetFocus" () As Long 'TLX NR

#End If

Sub Main()

    Dim items As New Items

    Debug.Print Used(GetTickCount())

    items.Add "one"

    Debug.Print items.Item(1)

    Nested

    Paint32 0

End Sub

