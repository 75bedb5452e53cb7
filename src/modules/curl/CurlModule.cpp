// libcurl behind the program's curl module: opened by the first FTP connection or update check.

#include "platform/CurlEntries.h"

extern "C" __attribute__((visibility("default"))) const void* pellucorModuleEntries() {
    static const pellucor::CurlEntries entries{
        pellucor::kModuleTables, &curl_global_init,  &curl_easy_init,        &curl_easy_setopt,
        &curl_easy_perform,      &curl_easy_getinfo, &curl_easy_cleanup,     &curl_easy_strerror,
        &curl_easy_escape,       &curl_free,         &curl_slist_append,     &curl_slist_free_all,
        &curl_multi_init,        &curl_multi_setopt, &curl_multi_add_handle, &curl_multi_remove_handle,
        &curl_multi_perform,     &curl_multi_poll,   &curl_multi_info_read,  &curl_multi_cleanup};
    return &entries;
}
