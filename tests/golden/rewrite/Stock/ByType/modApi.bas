Attribute VB_Name = "modApi"
Option Explicit
DefLng A-Z

Public Const APP_NAME = "Stock Sample"
Public Const SECOND_MS = 1000

#If VBA7 Then
Public Declare PtrSafe Function GetTickCount Lib "kernel32" () As Long
#End If

#If Not VBA7 Then
Public Declare Function GetTickCount Lib "kernel32" () As Long
#End If

Public StartTicks

Public Function Elapsed() As Long
    Elapsed = (GetTickCount() - StartTicks) \ SECOND_MS
End Function

