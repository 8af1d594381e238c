/* Entry points of the C host, for the C++ test that drives it. */
#ifndef C_HOST_H
#define C_HOST_H

#include <stdint.h>

#include "quillon.h"

#ifdef __cplusplus
extern "C" {
#endif

double CHostSumOfVectors(double ax, double ay, double bx, double by);
int32_t CHostCall(cpwProcedure proc);

#ifdef __cplusplus
}
#endif

#endif
