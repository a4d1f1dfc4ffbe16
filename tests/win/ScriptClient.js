// A late-bound client of the overlay object: created by ProgID, driven through IDispatch.
// Reports through its exit code: 0 when every step answered as expected, otherwise the
// number of the first step that did not.
var fso = new ActiveXObject("Scripting.FileSystemObject");
eval(fso.OpenTextFile(fso.BuildPath(fso.GetParentFolderName(WScript.ScriptFullName), "ScriptSteps.js")).ReadAll());

var overlay = new ActiveXObject("OrbelVideoOverlay.VideoOverlay");
expect(overlay !== null);
expect(errorOf(function () { overlay.SetXML("<overlay centerx='5' centery='6' AlphaTransparency='255'/>"); }) === 0);
expect(errorOf(function () { overlay.SetTime("2.5"); }) === 0);
expect(errorOf(function () { overlay.SetTime(2.5); }) === 0);
var DISP_E_TYPEMISMATCH = 0x80020005 - 0x100000000;
var DISP_E_BADPARAMCOUNT = 0x8002000E - 0x100000000;
// JScript reports a name the object does not know (DISP_E_UNKNOWNNAME) as its own
// run-time error 438, "object doesn't support this property or method".
var JS_E_NOTSUPPORTED = 0x800A01B6 - 0x100000000;
expect(errorOf(function () { overlay.SetTime("not a time"); }) === DISP_E_TYPEMISMATCH);
expect(errorOf(function () { overlay.SetTime(1, 2); }) === DISP_E_BADPARAMCOUNT);
expect(errorOf(function () { overlay.DrawFrame(1, 2); }) === DISP_E_TYPEMISMATCH);
expect(errorOf(function () { overlay.Move(); }) === JS_E_NOTSUPPORTED);
overlay = null;
passed();
