VERSION 5.00
Begin VB.Form frmMain 
   Caption         =   "Stock"
   ClientHeight    =   3000
   ClientLeft      =   60
   ClientTop       =   345
   ClientWidth     =   4500
   LinkTopic       =   "Form1"
   ScaleHeight     =   3000
   ScaleWidth      =   4500
   StartUpPosition =   3  'Windows Default
   Begin VB.CommandButton cmdAdd 
      Caption         =   "&Add"
      Height          =   375
      Left            =   120
      TabIndex        =   1
      Top             =   2520
      Width           =   1215
   End
   Begin VB.ListBox lstItems 
      Height          =   2205
      Left            =   120
      TabIndex        =   0
      Top             =   120
      Width           =   4215
   End
End
Attribute VB_Name = "frmMain"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = False
Attribute VB_PredeclaredId = True
Attribute VB_Exposed = False
'******************************************************************************************
'***** Trimlex Pro 6.01.32 generated this copy of frmMain.frm on Fri 12/11/98 @ 3:54 PM ***
'*****Mode: AutoSelect Standard Mode (Internal References Only) ***************************
'******************************************************************************************
'* Note: TLX id'd the following unreferenced items and handled them as described:         *
'*                                                                                        *
'* Private Constants (Marked)                                                             *
'* OLD_CAPTION                                                                            *
'******************************************************************************************

Option Explicit


'===================
' Private Constants
'===================
Private Const FORM_CAPTION = "Stock"
Private Const OLD_CAPTION = "Stock (old)" 'TLX NR

'===================
' Private Variables
'===================
Private WithEvents CurrentItem As clsItem
Attribute CurrentItem.VB_VarHelpID = -1
Private Printed As Long

Private Sub Form_Load()

'******************************************************************************************
'* Note: TLX id'd the following unreferenced items and handled them as described:         *
'*                                                                                        *
'* Local Variables (Marked)                                                               *
'* Unused                                                                                 *
'******************************************************************************************

    Dim Unused As Integer 'TLX NR

    Caption = FORM_CAPTION & " - " & BUILD_KIND & " - " & APP_NAME

    StartTicks = GetTickCount()

    Set CurrentItem = New clsItem

    CurrentItem.Code = "A1"

    AddItem CurrentItem.Code, "First item", 2.5

End Sub

Private Sub cmdAdd_Click()

'******************************************************************************************
'* Note: TLX id'd the following unreferenced items and handled them as described:         *
'*                                                                                        *
'* Local Labels (Marked)                                                                  *
'* Retry                                                                                  *
'******************************************************************************************

    Dim p As IPrintable

    On Error GoTo Failed

    AddItem "B" & CStr(ItemCount + 1), LIST_TITLE, 1

    lstItems.AddItem Items(ItemCount).Name & " " & Format$(TotalValue()) & " " & StateOf(ItemCount)

    CurrentItem.Take 1

    Set p = CurrentItem

    p.PrintOut

    Printed = Printed + 1

    frmOptions.Show vbModal

    Exit Sub

Failed:

    MsgBox Err.Description

Retry: 'TLX NR

End Sub

Private Sub CurrentItem_Changed(ByVal NewCount As Long)

    lstItems.AddItem "Count: " & NewCount & " after " & Elapsed() & " s"

End Sub

