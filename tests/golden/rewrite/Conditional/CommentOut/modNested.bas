Attribute VB_Name = "modNested"
Option Explicit

'#If VBA7 Then 'TLX NR
'  #If Win64 Then 'TLX NR
'Private Function Dead64(ByVal h As LongPtr) As LongPtr 'TLX NR
'  #Else 'TLX NR
'Private Function Dead64(ByVal h As LongPtr) As Long 'TLX NR
'  #End If 'TLX NR
'#ElseIf Win32 Then 'TLX NR
'Private Function Dead64(ByVal h As Long) As Long 'TLX NR
'#Else 'TLX NR
'Private Function Dead64(ByVal h As Integer) As Integer 'TLX NR
'#End If 'TLX NR
'  #If DEBUG_BUILD Then 'TLX NR
'    Debug.Print h 'TLX NR
'  #End If 'TLX NR
'    Dead64 = h 'TLX NR
'End Function 'TLX NR

Public Sub Nested()
  #If VBA7 Then
    Dim p As LongPtr
  #Else
    Dim p As Long
  #End If
'  #If DEBUG_BUILD Then 'TLX NR
'    Dim trace As String 'TLX NR
'  #End If 'TLX NR
    Debug.Print p
End Sub

'#If DEBUG_BUILD Then 'TLX NR
'Private Sub Note(ByVal s As String) 'TLX NR
'    Debug.Print s 'TLX NR
'End Sub 'TLX NR
'#ElseIf LOGGING Then 'TLX NR
'Private Sub Note(ByVal s As String) 'TLX NR
'    Debug.Print "log: "; s 'TLX NR
'End Sub 'TLX NR
'#End If 'TLX NR

'#If VBA7 Then 'TLX NR
'Private Function Halve(ByVal h As LongPtr) As LongPtr 'TLX NR
'    Halve = h 'TLX NR
'#Else 'TLX NR
'Private Function Halve(ByVal h As Long) As Long 'TLX NR
'    Halve = h * 2 'TLX NR
'#End If 'TLX NR
'End Function 'TLX NR
