/* A C host: the header compiles as C and the entry points link. */
#include "quillon.h"

#include "c_host.h"

double CHostSumOfVectors(double ax, double ay, double bx, double by)
{
    cpVect a, b;
    cpwvadd(&a, cpwv(&a, ax, ay), cpwv(&b, bx, by));
    return a.x + a.y;
}

int32_t CHostCall(cpwProcedure proc)
{
    return (int32_t)cpwCall(proc);
}
