// The program's version data where there is no version resource: the fields embedded at
// build time, laid out as the Windows resource holds them (one string table, US English,
// code page 1252).
#include "about/VersionInfo.h"

#include "about/ProgramVersionData.h"

TVersionRecord ProgramVersionRecord()
{
    constexpr std::uint32_t ms = (std::uint32_t {QUILLRUN_VERSION_MAJOR} << 16) | QUILLRUN_VERSION_MINOR;
    constexpr std::uint32_t ls = (std::uint32_t {QUILLRUN_VERSION_PATCH} << 16) | QUILLRUN_VERSION_TWEAK;
    TVersionRecord record;
    record.fixed = TFixedFileInfo {ms, ls, ms, ls, QUILLRUN_FILE_FLAGS};
    record.translations = {{0x0409, 1252}};
    record.stringTables = {{"040904E4",
                            {
                                {"CompanyName", QUILLRUN_COMPANY_NAME_TEXT},
                                {"FileDescription", QUILLRUN_FILE_DESCRIPTION_TEXT},
                                {"FileVersion", QUILLRUN_VERSION_TEXT},
                                {"InternalName", QUILLRUN_INTERNAL_NAME_TEXT},
                                {"LegalCopyright", QUILLRUN_LEGAL_COPYRIGHT_TEXT},
                                {"LegalTrademarks", QUILLRUN_LEGAL_TRADEMARKS_TEXT},
                                {"OriginalFilename", QUILLRUN_ORIGINAL_FILENAME_TEXT},
                                {"ProductName", QUILLRUN_PRODUCT_NAME_TEXT},
                                {"ProductVersion", QUILLRUN_VERSION_TEXT},
                                {"Comments", QUILLRUN_COMMENTS_TEXT},
                            }}};
    return record;
}
