// Compiles the shared precompiled header; holds no code of its own.
