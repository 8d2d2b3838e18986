// The settings store of the current user where there is no registry: one INI file in the
// user's configuration folder.
#include "util/IniRegistryStore.h"

std::unique_ptr<RegistryStore> CreateUserRegistryStore()
{
    return std::make_unique<IniRegistryStore>(IniRegistryStore::DefaultPath());
}
