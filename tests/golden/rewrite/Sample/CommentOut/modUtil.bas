Attribute VB_Name = "modUtil"
Option Explicit

Public Const APP_TITLE As String = "Counter Sample"
'Public Const APP_UNUSED As String = "Nothing refers to this constant" 'TLX NR
Private Const COUNT_PREFIX = "Count: "

Public Declare Function GetTickCount Lib "kernel32" () As Long
'Public Declare Function GetVersion Lib "kernel32" () As Long 'TLX NR

Public Type CounterStamp
    Value As Long
    Ticks As Long
End Type

Public Function FormatCount(ByVal n As Long) As String
    FormatCount = COUNT_PREFIX & CStr(n)
End Function

' Nothing calls this function either.
'Public Function ShoutText(ByVal s As String) As String 'TLX NR
'    ShoutText = UCase$(s) & "!" 'TLX NR
'End Function 'TLX NR
