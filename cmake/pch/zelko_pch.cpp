// Compiles the client's shared precompiled header; the other targets reuse it.
