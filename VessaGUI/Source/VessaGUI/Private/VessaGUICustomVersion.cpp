#include "VessaGUICustomVersion.h"

#include "Serialization/CustomVersion.h"

// Registered before any module starts, so every loader of the family finds it.
static FCustomVersionRegistration GRegisterVessaGUICustomVersion(
	FVessaGUICustomVersion::GUID, FVessaGUICustomVersion::LatestVersion, FVessaGUICustomVersion::FriendlyName);
