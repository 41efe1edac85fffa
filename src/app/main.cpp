// Program entry. The application shell grows here; for now it only prepares
// the data folder and the log.
#include "Utilites/HtmlLog.h"
#include "app/host/Host.h"

int main(int, char**)
{
    HtmlLog::Instance().Open(true);
    WriteToLog("Application start");
    HtmlLog::Instance().Write("Application shutdown!", "DarkBlue");
    HtmlLog::Instance().Close();
    return 0;
}
