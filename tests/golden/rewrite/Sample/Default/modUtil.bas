Attribute VB_Name = "modUtil"
Option Explicit

Public Const APP_TITLE As String = "Counter Sample"
Private Const COUNT_PREFIX = "Count: "

Public Declare Function GetTickCount Lib "kernel32" () As Long

Public Type CounterStamp
    Value As Long
    Ticks As Long
End Type

Public Function FormatCount(ByVal n As Long) As String
    FormatCount = COUNT_PREFIX & CStr(n)
End Function

