// The From-line replacement of one message.
#pragma once

// Rewrites the "From: " value of the message in HeaderBuffer in place,
// keeping its length, and reports it on the status display.
void DoReplace();
