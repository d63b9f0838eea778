#pragma once

class CJXFileDescList;

// Completes the descriptors of local record files ("filer://local/type=rec&format=...&filename=PATH")
// from the files themselves: length in bytes, and a period as long as the file plays that ends when the
// file was last written. Descriptors of device files are left as they are. 0, VAZAVU_ERR_ARGUMENT for a
// null or empty list or a malformed locator, VAZAVU_ERR_FILE for a file that cannot be read as media.
int JXRecordGetFileDesc(CJXFileDescList* list);
