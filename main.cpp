#include "Unit1.h"
#include "application.h"

int main(int argc, char* argv[]) {
    Application->Initialize(argc, argv);
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
