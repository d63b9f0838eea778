#pragma once

// One object of a kind shared by every panel of that kind (a context-menu controller, a tool bar): the
// first panel that acquires it creates it, the last that releases it deletes it. GUI thread only.
template <class T> class PanelShared
{
public:
    static T* Acquire()
    {
        if (s_count++ == 0)
            s_object = new T;
        return s_object;
    }
    static void Release()
    {
        if (s_count == 0)
            return;
        if (--s_count == 0) {
            delete s_object;
            s_object = nullptr;
        }
    }
    static T* Get() { return s_object; }
    static int Count() { return s_count; }

private:
    static inline T* s_object = nullptr;
    static inline int s_count = 0;
};
