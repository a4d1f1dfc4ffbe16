' A VBScript client that makes the overlay draw with no host code: the overlay by ProgID,
' frames of the registered media library by ProgID, filled and read back through their
' IDispatch. Both libraries must be registered (regsvr32). Reports through its exit code:
' 0 when every step answered as expected, otherwise the number of the first step that
' did not (an error where none is expected counts as that step failing).
Option Explicit
Dim stepNumber
stepNumber = 0

Sub Expect(condition)
    stepNumber = stepNumber + 1
    If Err.Number <> 0 Then
        WScript.Echo "step " & stepNumber & ": error " & Hex(Err.Number) & " " & Err.Description
        WScript.Quit stepNumber
    End If
    If Not condition Then
        WScript.Echo "step " & stepNumber & " failed"
        WScript.Quit stepNumber
    End If
End Sub

' Expects the last call to have failed with code; clears the error.
Sub ExpectError(code)
    stepNumber = stepNumber + 1
    If Err.Number <> code Then
        WScript.Echo "step " & stepNumber & ": error " & Hex(Err.Number) & ", expected " & Hex(code)
        WScript.Quit stepNumber
    End If
    Err.Clear
End Sub

' VBScript reports E_INVALIDARG from an object as its own run-time error 5, "invalid
' procedure call or argument".
Const VBS_E_ILLEGALFUNCCALL = 5
Dim overlay, destination, picture, x, y
On Error Resume Next

Set overlay = CreateObject("OrbelVideoOverlay.VideoOverlay")
Expect IsObject(overlay)
' A 16 x 16 red square, centred on (32, 24) of a grey 64 x 48 picture.
overlay.SetXML "<overlay StartTime='0' EndTime='10' centerx='32' centery='24' AlphaTransparency='255'/>"
Expect True

Set destination = CreateObject("OrbelMedia.VideoFrame")
Expect IsObject(destination)
Set picture = CreateObject("OrbelMedia.VideoFrame.1")
Expect IsObject(picture)
' Arguments from variables as well as literals.
x = 64
y = 48
destination.Allocate x, y
destination.Fill 128, 128, 128, 255
picture.Allocate 16, 16
picture.Fill 0, 0, 255, 255
Expect destination.Width = 64 And destination.Height = 48
Expect picture.Pixel(15, 15, 2) = 255 And picture.Pixel(15, 15, 0) = 0
picture.Fill 0, 0, 255, -1
ExpectError VBS_E_ILLEGALFUNCCALL
x = picture.Pixel(0, 16, 0)
ExpectError VBS_E_ILLEGALFUNCCALL

overlay.SetTime 0
overlay.DrawFrame destination, picture
Expect True
' The square's middle is red, the corner of the picture still grey.
Expect destination.Pixel(32, 24, 0) = 0 And destination.Pixel(32, 24, 1) = 0 And _
       destination.Pixel(32, 24, 2) = 255 And destination.Pixel(32, 24, 3) = 255
Expect destination.Pixel(0, 0, 0) = 128 And destination.Pixel(0, 0, 2) = 128
Expect destination.Pixel(32 - 9, 24, 2) = 128

Set picture = Nothing
Set destination = Nothing
Set overlay = Nothing
' The caller holds a 0 for a pass only with this line (cscript ends a script stopped by an
' error with 0 as well).
WScript.Echo stepNumber & " steps passed"
WScript.Quit 0
