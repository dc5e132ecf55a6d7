Attribute VB_Name = "modData"
'******************************************************************************************
'***** Trimlex Pro 6.01.32 generated this copy of modData.bas on Fri 12/11/98 @ 3:54 PM ***
'*****Mode: AutoSelect Standard Mode (Internal References Only) ***************************
'******************************************************************************************
'* Note: TLX id'd the following unreferenced items and handled them as described:         *
'*                                                                                        *
'* Private Constants (Marked)                                                             *
'* UNUSED_LIMIT                                                                           *
'*                                                                                        *
'* Private Variables (Marked)                                                             *
'* LastSaved                                                                              *
'******************************************************************************************

Option Explicit
DefInt A-Z
#Const TRACE = 0
'================================
' Public Constants, All Compiles
'================================
' The most items the list holds.
Public Const MAX_ITEMS = 500
Public Const LIST_TITLE As String = "Stock List"
'=================================
' Private Constants, All Compiles
'=================================
Private Const UNUSED_LIMIT = 12 'TLX NR

#If DEBUG Then
'=========================
' Public Constants, DEBUG
'=========================
Public Const BUILD_KIND = "Debug build"
#End If 'DEBUG


#If Not DEBUG Then
'=============================
' Public Constants, Not DEBUG
'=============================
Public Const BUILD_KIND = "Release build"
#End If 'Not DEBUG

'============================
' Public Enums, All Compiles
'============================
Public Enum StockState
    ssEmpty = 0
    ssLow = 1
    ssFull = 2
End Enum
'================================
' Public Type Defs, All Compiles
'================================
Public Type Price
    Amount As Currency
    Symbol As String * 3
End Type
' One stock item, with its price.
Public Type StockItem
    Code As String
    Name As String
    Unit As Price
    Count As Long
End Type
'================================
' Public Variables, All Compiles
'================================
Public Items(1 To MAX_ITEMS) As StockItem
Public ItemCount
'=================================
' Private Variables, All Compiles
'=================================
Private LastSaved As Date 'TLX NR

#If DEBUG Then
'=========================
' Public Variables, DEBUG
'=========================
Public TraceLevel As Integer
#End If 'DEBUG


Public Sub AddItem(ByVal Code As String, ByVal Name As String, ByVal Amount As Currency)

'******************************************************************************************
'* Note: TLX id'd the following unreferenced items and handled them as described:         *
'*                                                                                        *
'* Local Variables (Marked)                                                               *
'* Spare                                                                                  *
'******************************************************************************************

    Dim Spare As Long 'TLX NR

    If ItemCount >= MAX_ITEMS Then Exit Sub

    ItemCount = ItemCount + 1

    Items(ItemCount).Code = Code

    Items(ItemCount).Name = Name

    Items(ItemCount).Unit.Amount = Amount

    Items(ItemCount).Unit.Symbol = "EUR"

    Items(ItemCount).Count = 1

#If DEBUG Then

    TraceLevel = TraceLevel + 1

#End If

End Sub

Public Function TotalValue() As Currency

'******************************************************************************************
'* Note: TLX id'd the following unreferenced items and handled them as described:         *
'*                                                                                        *
'* Local Labels (Marked)                                                                  *
'* NeverUsed                                                                              *
'******************************************************************************************

    Dim k, Sum As Currency

    For k = 1 To ItemCount

        Sum = Sum + Items(k).Unit.Amount * Items(k).Count

    Next

    TotalValue = Sum

    Exit Function

NeverUsed: 'TLX NR

    TotalValue = 0

End Function

Public Function StateOf(ByVal n As Long) As StockState

    If n = 0 Then

        StateOf = ssEmpty

    ElseIf n < 10 Then

        StateOf = ssLow

    Else

        StateOf = ssFull

    End If

End Function

' Nothing calls this.

Private Sub ForgetAll()

    ItemCount = 0

End Sub

