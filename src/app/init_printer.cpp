/*
 * Sets the failure handler before opening LPT1, so that a failure while opening already reaches
 * it.
 */
#include "app/init_printer.h"

#include "dos/critical_error.h"
#include "dos/printer.h"
#include "tv/app/system_error.h"

void InitPrinter() {
  dos::SetCriticalErrorHandler(&tv::SystemError);
  dos::OpenLpt1();
}
