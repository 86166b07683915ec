#pragma once
// FProcessJob: the stand-in for a job object that kills its processes when its last handle
// closes. Processes assigned to it die when the job is closed, when its owner is destroyed, and
// when the owning process ends in any way, SIGKILL included.
//
// How: Create() starts a small watchdog process that holds the list of assigned process groups
// and is connected to this process by a socket only this process holds (never inherited by
// children). When this process goes, the kernel closes that socket; the watchdog sees the end
// of the stream, kills every group on its list and exits. A parent-death signal in each child
// would not serve: it has to be set before the child's program starts (the callers assign a
// process after starting it), it fires when the starting thread ends rather than the process,
// and it reaches only the direct child, not the processes that child started.
//
// A process is assigned with its whole process group, so whatever it started in its group goes
// with it. A process sharing this process's group is assigned alone, never the group.
#include "CoreTypes.h"
#include "HAL/PlatformProcess.h"

#include <mutex>
#include <vector>

class CORE_API FProcessJob
{
public:
	FProcessJob() = default;
	~FProcessJob();
	FProcessJob(const FProcessJob&) = delete;
	FProcessJob& operator=(const FProcessJob&) = delete;

	// Starts the job. False when the watchdog cannot be started; the job then stays invalid and
	// assignments fail (processes simply are not tied to this one's lifetime).
	bool Create();
	bool IsValid() const;

	// Ties a running process (and its group) to the job. False when the job is invalid, the
	// process has ended, or the job is full.
	bool AssignProcess(const FProcHandle& Process);

	// Ends every assigned process now and invalidates the job.
	void Close();

	// Called when a child of ours has been reaped, so a group that has emptied is not killed
	// later under a reused id.
	static void NotifyProcessReaped(uint32 ProcessId);

private:
	void PruneEmptyGroupsLocked();
	void SendLocked(int32 Op, int32 Id);

	struct FEntry
	{
		int32 Id;       // process-group id, or process id when bGroup is false
		bool bGroup;
	};

	mutable std::mutex Mutex;
	int ControlSocket = -1;
	int WatchdogPid = 0;
	std::vector<FEntry> Entries;
};
