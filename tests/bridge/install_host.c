/* A host built against the installed library through pkg-config. */
#include <quillon.h>

#include <stdio.h>

int main(void)
{
    cpVect a, b, sum;
    cpwInit();
    cpwvadd(&sum, cpwv(&a, 1.5, 2.0), cpwVectFromInts(&b, 3, 4));
    printf("sum %g %g\n", sum.x, sum.y);
    cpwEnd();
    return sum.x == 4.5 && sum.y == 6.0 ? 0 : 1;
}
