VERSION 5.00
Begin VB.Form frmMain 
   Caption         =   "Counter Sample"
   ClientHeight    =   2400
   ClientLeft      =   60
   ClientTop       =   345
   ClientWidth     =   4680
   LinkTopic       =   "Form1"
   ScaleHeight     =   2400
   ScaleWidth      =   4680
   StartUpPosition =   3  'Windows Default
   Begin VB.CommandButton cmdAbout 
      Caption         =   "&About..."
      Height          =   375
      Left            =   3240
      TabIndex        =   2
      Top             =   1800
      Width           =   1215
   End
   Begin VB.CommandButton cmdCount 
      Caption         =   "&Count"
      Default         =   -1  'True
      Height          =   375
      Left            =   240
      TabIndex        =   1
      Top             =   1800
      Width           =   1215
   End
   Begin VB.Label lblCount 
      Alignment       =   2  'Center
      Caption         =   "Count: 0"
      Height          =   495
      Left            =   240
      TabIndex        =   0
      Top             =   480
      Width           =   4215
   End
   Begin VB.Label lblHint 
      Caption         =   "Press Count to count."
      Height          =   255
      Left            =   240
      TabIndex        =   3
      Top             =   1200
      Width           =   4215
   End
End
Attribute VB_Name = "frmMain"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = False
Attribute VB_PredeclaredId = True
Attribute VB_Exposed = False
Option Explicit

' The counter behind the window.
Private mCounter As clsCounter
'Private mUnusedFlag As Boolean      ' declared and never used 'TLX NR

Private Sub Form_Load()
    Set mCounter = New clsCounter
    Caption = APP_TITLE
    lblCount.Caption = FormatCount(mCounter.Value)
End Sub

Private Sub cmdCount_Click()
    mCounter.Increment
    lblCount.Caption = FormatCount(mCounter.Value)
End Sub

Private Sub cmdAbout_Click()
    frmAbout.Show vbModal, Me
End Sub

' Nothing calls this procedure.
'Private Sub ResetCounter() 'TLX NR
'    mCounter.Reset 'TLX NR
'    lblCount.Caption = FormatCount(0) 'TLX NR
'End Sub 'TLX NR
