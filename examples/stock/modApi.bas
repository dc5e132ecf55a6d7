Attribute VB_Name = "modApi"
Option Explicit
DefLng A-Z

#If VBA7 Then
Public Declare PtrSafe Function GetTickCount Lib "kernel32" () As Long
#Else
Public Declare Function GetTickCount Lib "kernel32" () As Long
#End If
Private Declare Function GetVersion Lib "kernel32" () As Long

Public Const APP_NAME = "Stock Sample"
Public Const SECOND_MS = 1000
Public Const MINUTE_MS = SECOND_MS * 60
Public StartTicks

Public Function Elapsed() As Long
    Elapsed = (GetTickCount() - StartTicks) \ SECOND_MS
End Function

Public Function ElapsedMinutes() As Long
    Dim Rest
    ElapsedMinutes = (GetTickCount() - StartTicks) \ MINUTE_MS
End Function
