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
Option Explicit

Private Const FORM_CAPTION = "Stock"
Private WithEvents CurrentItem As clsItem
Attribute CurrentItem.VB_VarHelpID = -1
Private Printed As Long

Private Sub Form_Load()
    Caption = FORM_CAPTION & " - " & BUILD_KIND & " - " & APP_NAME
    StartTicks = GetTickCount()
    Set CurrentItem = New clsItem
    CurrentItem.Code = "A1"
    AddItem CurrentItem.Code, "First item", 2.5
End Sub

Private Sub cmdAdd_Click()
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
End Sub

Private Sub CurrentItem_Changed(ByVal NewCount As Long)
    lstItems.AddItem "Count: " & NewCount & " after " & Elapsed() & " s"
End Sub
