// A script client that makes the overlay draw with no host code: the overlay by ProgID,
// frames of the registered media library by ProgID, filled and read back through their
// IDispatch. Both libraries must be registered (regsvr32). Reports through its exit
// code: 0 when every step answered as expected, otherwise the number of the first step
// that did not; an error no step expects ends it with the number of the step it stopped
// (an uncaught one would end cscript with 0).
var fso = new ActiveXObject("Scripting.FileSystemObject");
eval(fso.OpenTextFile(fso.BuildPath(fso.GetParentFolderName(WScript.ScriptFullName), "ScriptSteps.js")).ReadAll());
var E_INVALIDARG = 0x80070057 - 0x100000000;

function run() {
    var overlay = new ActiveXObject("OrbelVideoOverlay.VideoOverlay");
    expect(overlay !== null);
    // A 16 x 16 red square, centred on (32, 24) of a grey 64 x 48 picture.
    var configured = errorOf(function () {
        overlay.SetXML("<overlay StartTime='0' EndTime='10' centerx='32' centery='24' AlphaTransparency='255'/>");
    });
    expect(configured === 0);

    var destination = new ActiveXObject("OrbelMedia.VideoFrame");
    var picture = new ActiveXObject("OrbelMedia.VideoFrame.1");
    destination.Allocate(64, 48);
    destination.Fill(128, 128, 128, 255);
    picture.Allocate(16, 16);
    picture.Fill(0, 0, 255, 255);
    expect(destination.Width === 64 && destination.Height === 48);
    expect(picture.Pixel(15, 15, 2) === 255 && picture.Pixel(15, 15, 0) === 0);
    expect(errorOf(function () { picture.Fill(0, 0, 256, 255); }) === E_INVALIDARG);
    expect(errorOf(function () { picture.Pixel(16, 0, 0); }) === E_INVALIDARG);

    overlay.SetTime(0);
    expect(errorOf(function () { overlay.DrawFrame(destination, picture); }) === 0);
    // The square's middle is red, the corner of the picture still grey.
    expect(destination.Pixel(32, 24, 0) === 0 && destination.Pixel(32, 24, 1) === 0 &&
           destination.Pixel(32, 24, 2) === 255 && destination.Pixel(32, 24, 3) === 255);
    expect(destination.Pixel(0, 0, 0) === 128 && destination.Pixel(0, 0, 2) === 128);
    expect(destination.Pixel(32 - 9, 24, 2) === 128);
}

try {
    run();
} catch (e) {
    WScript.Echo("step " + (step + 1) + ": error " + (e.number >>> 0).toString(16) + " " + e.description);
    WScript.Quit(step + 1);
}
passed();
