FORM1.FRM
MODULE1.BAS
ProjWinSize=152,402,248,215
ProjWinShow=2
IconForm="Form1"
Title="FUZZ"
ExeName="FUZZ.EXE"
