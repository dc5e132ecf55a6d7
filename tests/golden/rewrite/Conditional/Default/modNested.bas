Attribute VB_Name = "modNested"
Option Explicit


Public Sub Nested()
  #If VBA7 Then
    Dim p As LongPtr
  #Else
    Dim p As Long
  #End If
    Debug.Print p
End Sub


