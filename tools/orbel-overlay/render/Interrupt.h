// Ctrl-C and termination requests: noted by a signal handler and acted on between frames,
// so that the render unwinds normally and removes what it had not finished.
#pragma once

// Installs the handlers for SIGINT, SIGTERM and SIGHUP.
void InstallInterruptHandlers();
// Throws CToolError (exit 130) once an interruption was requested. Any thread may call it.
void ThrowIfInterrupted();
