Attribute VB_Name = "modData"
Option Explicit
DefInt A-Z
#Const TRACE = 0
' The most items the list holds.
Public Const MAX_ITEMS = 500
Public Const LIST_TITLE As String = "Stock List"

#If DEBUG Then
Public Const BUILD_KIND = "Debug build"
#End If 'DEBUG


#If Not DEBUG Then
Public Const BUILD_KIND = "Release build"
#End If 'Not DEBUG

Public Enum StockState
    ssEmpty = 0
    ssLow = 1
    ssFull = 2
End Enum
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
Public Items(1 To MAX_ITEMS) As StockItem
Public ItemCount

#If DEBUG Then
Public TraceLevel As Integer
#End If 'DEBUG


Public Sub AddItem(ByVal Code As String, ByVal Name As String, ByVal Amount As Currency)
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
    Dim k, Sum As Currency
    For k = 1 To ItemCount
        Sum = Sum + Items(k).Unit.Amount * Items(k).Count
    Next
    TotalValue = Sum
    Exit Function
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

