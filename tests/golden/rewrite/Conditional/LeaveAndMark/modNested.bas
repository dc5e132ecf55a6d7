Attribute VB_Name = "modNested"
Option Explicit

#If VBA7 Then
  #If Win64 Then
Private Function Dead64(ByVal h As LongPtr) As LongPtr
  #Else
Private Function Dead64(ByVal h As LongPtr) As Long
  #End If
#ElseIf Win32 Then
Private Function Dead64(ByVal h As Long) As Long
#Else
Private Function Dead64(ByVal h As Integer) As Integer
#End If
  #If DEBUG_BUILD Then
    Debug.Print h
  #End If
    Dead64 = h
End Function

Public Sub Nested()
  #If VBA7 Then
    Dim p As LongPtr
  #Else
    Dim p As Long
  #End If
  #If DEBUG_BUILD Then
    Dim trace As String 'TLX NR
  #End If
    Debug.Print p
End Sub

#If DEBUG_BUILD Then
Private Sub Note(ByVal s As String)
    Debug.Print s
End Sub
#ElseIf LOGGING Then
Private Sub Note(ByVal s As String)
    Debug.Print "log: "; s
End Sub
#End If

#If VBA7 Then
Private Function Halve(ByVal h As LongPtr) As LongPtr
    Halve = h
#Else
Private Function Halve(ByVal h As Long) As Long
    Halve = h * 2
#End If
End Function
