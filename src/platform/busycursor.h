#pragma once
// Shows the wait cursor while a database statement runs (installed once by the program body).
class TBusyCursor {
public:
    static void Install();
    static void Uninstall();
};
