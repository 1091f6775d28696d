#pragma once

// Start-up, before the application is built: printer failures go to the
// framework's Retry/Cancel box, and LPT1 is opened.
void InitPrinter();
