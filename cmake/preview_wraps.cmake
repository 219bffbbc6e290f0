# The operations that a preview takes over from the program's port through
# the linker's --wrap (preview/stream/wrapped.h declares the same symbols),
# as the link options that name them. The host previews, quib-preview and
# quib2-preview, take over the files' open, create, read and write, the
# existence test and the end of the process (QUIB_PREVIEW_WRAPS); they
# replace standard output, the screen, the program path and the entry with
# their own. QUIBVIEW.EXE and QUIB2VW.EXE link the programs' objects as they
# are and take those over too (QUIB_STREAM_WRAPS). Symbols of the 32-bit and
# the 64-bit x86 ABI alike: int32_t is int, uint32_t unsigned int.
set(QUIB_PREVIEW_WRAPPED
    _ZN3raw4OpenEPKchRi                              # raw::Open
    _ZN3raw6CreateEPKcRi                             # raw::Create
    _ZN3raw4ReadEiPvjRj                              # raw::Read
    _ZN3raw5WriteEiPKvjRj                            # raw::Write
    _ZN3raw9FatalLineEij                             # raw::FatalLine
    _ZN3raw10EndProcessEi                            # raw::EndProcess
    _Z20DirectorySearchFindsRK11ShortStringILj255EE) # DirectorySearchFinds
set(QUIB_STREAM_WRAPPED
    ${QUIB_PREVIEW_WRAPPED}
    _ZN3raw5CloseEi                                  # raw::Close
    _ZN3raw15StdOutImmediateEv                       # raw::StdOutImmediate
    _ZN3raw11StdOutWriteEPKcj                        # raw::StdOutWrite
    _Z11ProgramPathv                                 # ProgramPath
    _Z11ProgramMainv                                 # ProgramMain, from the entry
    _Z13ScreenStartUpv                               # ScreenStartUp
    _Z11ScreenWritettRK11ShortStringILj255EEh        # ScreenWrite
    _Z10ScreenRowsv)                                 # ScreenRows
list(TRANSFORM QUIB_PREVIEW_WRAPPED PREPEND "LINKER:--wrap=" OUTPUT_VARIABLE QUIB_PREVIEW_WRAPS)
list(TRANSFORM QUIB_STREAM_WRAPPED PREPEND --wrap= OUTPUT_VARIABLE QUIB_STREAM_WRAPS)
