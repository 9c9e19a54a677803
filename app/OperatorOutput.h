// Where operator messages and the library's log messages go. An ordinary run shows them in
// boxes of the toolkit's own drawing, which the program can close itself (so that a termination
// signal never waits for an OK); an unattended run, and any run that is ending, writes them to
// the standard error and the program log instead, and never waits for anybody.
#pragma once

// GUI thread, first thing at start-up (before the command line is parsed, whose notice it
// takes): messages in boxes until told otherwise.
void ShowMessagesInBoxes();
// GUI thread; for the rest of the run.
void SendMessagesToLog();
