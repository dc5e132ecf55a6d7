Attribute VB_Name = "modApi"
'******************************************************************************************
'***** Trimlex Pro 6.01.32 generated this copy of modApi.bas on Fri 12/11/98 @ 3:54 PM ****
'*****Mode: AutoSelect Standard Mode (Internal References Only) ***************************
'******************************************************************************************
'* Note: TLX id'd the following unreferenced items and handled them as described:         *
'*                                                                                        *
'* Private Declares (Marked)                                                              *
'* GetVersion                                                                             *
'******************************************************************************************

Option Explicit
DefLng A-Z

'================================
' Public Constants, All Compiles
'================================
Public Const APP_NAME = "Stock Sample"
Public Const SECOND_MS = 1000
Public Const MINUTE_MS = SECOND_MS * 60
'================================
' Private Declares, All Compiles
'================================
Private Declare Function GetVersion Lib "kernel32" () As Long 'TLX NR

#If VBA7 Then
'=======================
' Public Declares, VBA7
'=======================
Public Declare PtrSafe Function GetTickCount Lib "kernel32" () As Long
#End If 'VBA7


#If Not VBA7 Then
'===========================
' Public Declares, Not VBA7
'===========================
Public Declare Function GetTickCount Lib "kernel32" () As Long
#End If 'Not VBA7

'================================
' Public Variables, All Compiles
'================================
Public StartTicks

Public Function Elapsed() As Long

    Elapsed = (GetTickCount() - StartTicks) \ SECOND_MS

End Function

Public Function ElapsedMinutes() As Long

'******************************************************************************************
'* Note: TLX id'd the following unreferenced items and handled them as described:         *
'*                                                                                        *
'* Local Variables (Marked)                                                               *
'* Rest                                                                                   *
'******************************************************************************************

    Dim Rest 'TLX NR

    ElapsedMinutes = (GetTickCount() - StartTicks) \ MINUTE_MS

End Function

