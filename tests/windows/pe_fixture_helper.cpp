// A DLL that is neither the host's nor the system's, for the plug-in
// checker's fixture that imports from one.
extern "C" __declspec(dllexport) int peFixtureHelperValue()
{
    return 0;
}
