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
'  #If DEBUG_BUILD Then 'TLX NR
'    Debug.Print h 'TLX NR
'  #End If 'TLX NR
'    Dead64 = h 'TLX NR
End Function

Public Sub Nested()
  #If VBA7 Then
    Dim p As LongPtr
  #Else
    Dim p As Long
  #End If
  #If DEBUG_BUILD Then
    Dim trace As String
  #End If
    Debug.Print p
End Sub

#If DEBUG_BUILD Then
Private Sub Note(ByVal s As String)
'    Debug.Print s 'TLX NR
End Sub
#ElseIf LOGGING Then
Private Sub Note(ByVal s As String)
'    Debug.Print "log: "; s 'TLX NR
End Sub
#End If

#If VBA7 Then
Private Function Halve(ByVal h As LongPtr) As LongPtr
'    Halve = h 'TLX NR
#Else
Private Function Halve(ByVal h As Long) As Long
'    Halve = h * 2 'TLX NR
#End If
End Function
