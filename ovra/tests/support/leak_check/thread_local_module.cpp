// A module opened at run time that keeps a value per thread, as the GL
// driver does: reading it makes the loader allocate the thread's block.
extern "C" int* value_of_this_thread() {
    thread_local int value = 1;
    return &value;
}
