/*
 * Encrypts and decrypts byte arrays with libsodium's secretbox, using a 32-byte key kept in a file
 * in the user's config folder. Both directions fetch the key through GetKey, which prepares the
 * folder, reads the key file and makes it on first use. The key is read again for each call and
 * the local copy is wiped after use, so the file is the sole lasting state. Protected data is laid
 * out as nonce, authentication tag, ciphertext.
 */
#include "HAL/UserDataProtection.h"

#include "Logging/LogMacros.h"

#include <sodium.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

DEFINE_LOG_CATEGORY_STATIC(LogUserData, Log, All);

namespace
{
constexpr size_t KeyBytes = crypto_secretbox_KEYBYTES;
static_assert(KeyBytes == 32);

std::string ConfigHome()
{
	const char* Xdg = std::getenv("XDG_CONFIG_HOME");
	// Relative values are to be ignored, as the base directory rules say.
	if (Xdg && Xdg[0] == '/') return Xdg;
	const char* Home = std::getenv("HOME");
	if (Home && Home[0] == '/') return std::string(Home) + "/.config";
	return std::string();
}

std::string KeyFolder()
{
	const std::string Base = ConfigHome();
	return Base.empty() ? Base : Base + "/Marrowvale";
}

bool MakeFolders(const std::string& Folder)
{
	// Parents as the user's umask gives them; the key's own folder is closed to everyone else.
	for (size_t Slash = Folder.find('/', 1); Slash != std::string::npos; Slash = Folder.find('/', Slash + 1))
	{
		// The search starts past the root slash, so /home/u/.config/Marrowvale yields /home,
		// /home/u and /home/u/.config in turn.
		const std::string Part = Folder.substr(0, Slash);
		if (mkdir(Part.c_str(), 0755) != 0 && errno != EEXIST) return false;
	}
	if (mkdir(Folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
	struct stat St;
	// EEXIST above also covers a file or symlink of that name; lstat does not follow the link, so
	// either one is turned away here.
	if (lstat(Folder.c_str(), &St) != 0 || !S_ISDIR(St.st_mode)) return false;
	if (St.st_uid != geteuid())
	{
		UE_LOG(LogUserData, Warning, TEXT("The user data key folder %s belongs to another user; nothing is protected."), UTF8_TO_TCHAR(Folder.c_str()));
		return false;
	}
	return true;
}

// Missing is kept apart from Refused because GetKey creates a key only for a missing file; one
// that exists but fails a check is left as it is.
enum class EKeyRead
{
	Ok,
	Missing,
	Refused,
};

EKeyRead ReadKey(const std::string& Path, unsigned char Key[KeyBytes])
{
	const int Fd = open(Path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
	if (Fd < 0) return errno == ENOENT ? EKeyRead::Missing : EKeyRead::Refused;
	struct stat St;
	EKeyRead Result = EKeyRead::Refused;
	if (fstat(Fd, &St) == 0 && S_ISREG(St.st_mode))
	{
		// The checks run on the open descriptor, so they concern the very file that is read. Mode
		// 0600 passes; 0640 leaves 040 under the mask and is refused.
		if (St.st_uid != geteuid() || (St.st_mode & 077) != 0)
		{
			UE_LOG(LogUserData, Warning, TEXT("The user data key %s is not private to this user (owner or permissions); it is not used."),
				UTF8_TO_TCHAR(Path.c_str()));
		}
		else if (St.st_size == static_cast<off_t>(KeyBytes) && read(Fd, Key, KeyBytes) == static_cast<ssize_t>(KeyBytes))
		{
			Result = EKeyRead::Ok;
		}
		else
		{
			UE_LOG(LogUserData, Warning, TEXT("The user data key %s is not a key; it is not used."), UTF8_TO_TCHAR(Path.c_str()));
		}
	}
	close(Fd);
	return Result;
}

// The key is written whole under a name of its own and then linked into place: a reader never
// sees half a key, and of two processes making one at once, the first link wins for both.
bool CreateKey(const std::string& Path)
{
	unsigned char Key[KeyBytes];
	randombytes_buf(Key, KeyBytes);
	const std::string Temp = Path + "." + std::to_string(getpid()) + ".new";
	// A leftover from an earlier process with the same id would make the O_EXCL open fail.
	unlink(Temp.c_str());
	const int Fd = open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
	if (Fd < 0)
	{
		sodium_memzero(Key, KeyBytes);
		return false;
	}
	const bool bWritten = write(Fd, Key, KeyBytes) == static_cast<ssize_t>(KeyBytes) && fsync(Fd) == 0;
	sodium_memzero(Key, KeyBytes);
	close(Fd);
	const bool bLinked = bWritten && (link(Temp.c_str(), Path.c_str()) == 0 || errno == EEXIST);
	unlink(Temp.c_str());
	return bLinked;
}

bool GetKey(unsigned char Key[KeyBytes])
{
	if (sodium_init() < 0) return false;
	const std::string Folder = KeyFolder();
	if (Folder.empty() || !MakeFolders(Folder)) return false;
	const std::string Path = Folder + "/UserDataKey";
	EKeyRead Read = ReadKey(Path, Key);
	// Read back rather than taken from CreateKey, since another process's key may be the one in
	// place.
	if (Read == EKeyRead::Missing && CreateKey(Path)) Read = ReadKey(Path, Key);
	return Read == EKeyRead::Ok;
}
}

bool FUserDataProtection::Protect(const TArray<uint8>& Plain, TArray<uint8>& OutProtected)
{
	OutProtected.Reset();
	unsigned char Key[KeyBytes];
	if (!GetKey(Key)) return false;
	// 24 nonce bytes plus 16 tag bytes: 100 plain bytes give 140. A fresh random nonce is drawn
	// per call because reuse under one key would break secretbox.
	OutProtected.SetNumUninitialized(static_cast<int32>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + Plain.Num());
	unsigned char* Nonce = OutProtected.GetData();
	randombytes_buf(Nonce, crypto_secretbox_NONCEBYTES);
	crypto_secretbox_easy(Nonce + crypto_secretbox_NONCEBYTES, Plain.GetData(), static_cast<unsigned long long>(Plain.Num()), Nonce, Key);
	sodium_memzero(Key, KeyBytes);
	return true;
}

bool FUserDataProtection::Unprotect(const TArray<uint8>& Protected, TArray<uint8>& OutPlain)
{
	OutPlain.Reset();
	constexpr int32 Overhead = static_cast<int32>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
	if (Protected.Num() < Overhead) return false;
	unsigned char Key[KeyBytes];
	if (!GetKey(Key)) return false;
	OutPlain.SetNumUninitialized(Protected.Num() - Overhead);
	const unsigned char* Nonce = Protected.GetData();
	const bool bOk = crypto_secretbox_open_easy(OutPlain.GetData(), Nonce + crypto_secretbox_NONCEBYTES,
						 static_cast<unsigned long long>(Protected.Num() - static_cast<int32>(crypto_secretbox_NONCEBYTES)), Nonce, Key) == 0;
	sodium_memzero(Key, KeyBytes);
	// A wrong key or altered bytes fail authentication; the caller then gets an empty array.
	if (!bOk) OutPlain.Reset();
	return bOk;
}

FString FUserDataProtection::GetKeyPath()
{
	const std::string Folder = KeyFolder();
	return Folder.empty() ? FString() : FString::FromUTF8(Folder + "/UserDataKey");
}
