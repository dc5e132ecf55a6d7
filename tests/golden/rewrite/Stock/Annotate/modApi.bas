Attribute VB_Name = "modApi"
'******************************************************************************************
'***** Trimlex Pro 6.01.32 generated this copy of modApi.bas on Fri 12/11/98 @ 3:54 PM ****
'*****Mode: AutoSelect Standard Mode (Internal References Only) ***************************
'******************************************************************************************
'* Note: TLX id'd the following unreferenced items and handled them as described:         *
'*                                                                                        *
'* Private Declares (Removed)                                                             *
'* GetVersion                                                                             *
'*                                                                                        *
'* Public Constants (Removed)                                                             *
'* MINUTE_MS                                                                              *
'*                                                                                        *
'* Public Procedures (Removed)                                                            *
'* ElapsedMinutes                                                                         *
'******************************************************************************************
Option Explicit
DefLng A-Z

#If VBA7 Then
Public Declare PtrSafe Function GetTickCount Lib "kernel32" () As Long
#Else
Public Declare Function GetTickCount Lib "kernel32" () As Long
#End If

Public Const APP_NAME = "Stock Sample"
Public Const SECOND_MS = 1000
Public StartTicks

Public Function Elapsed() As Long
    Elapsed = (GetTickCount() - StartTicks) \ SECOND_MS
End Function

