// The steps of a JScript client, which reports through its exit code. JScript has no
// include: a client beside this file loads it with
//   var fso = new ActiveXObject("Scripting.FileSystemObject");
//   eval(fso.OpenTextFile(fso.BuildPath(fso.GetParentFolderName(WScript.ScriptFullName),
//                                       "ScriptSteps.js")).ReadAll());
//
// expect(condition) counts one step and, when the condition is false, ends the script with
// that step's number as its exit code. errorOf(call) runs call and gives the number of the
// error it raised, or 0. passed() ends the script with exit code 0 and the line "N steps
// passed": Wine's cscript ends a script stopped by an uncaught error with 0 as well, so
// the caller holds a 0 for a pass only with that line.
var step = 0;
function expect(condition) {
    ++step;
    if (!condition)
        WScript.Quit(step);
}
function errorOf(call) {
    try {
        call();
    } catch (e) {
        return e.number;
    }
    return 0;
}
function passed() {
    WScript.Echo(step + " steps passed");
    WScript.Quit(0);
}
