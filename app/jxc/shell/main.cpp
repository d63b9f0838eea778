// Entry of the client program.
#include "shell/ClientMain.h"

int main(int argc, char** argv)
{
    return VMSClientMain(argc, argv);
}
