// dspsim: the simulated line-A processor as a program.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    std::printf("not yet\n");
    return 0;
}
