#pragma once
// Periodic saving of the level's progress: every "AutoSave_Timer" seconds of scaled game time each
// participant saves, in registration order, and the storage is flushed once. At teardown every
// participant saves once more and the storage is flushed, since a closed desktop app is gone. A pass
// costs the frame only the snapshot: the file is written by the storage's I/O worker.
#include "engine/Core/Task.h"

#include <memory>
#include <optional>
#include <vector>

namespace Delvik::Systems::Services {

class AutoSaveService {
public:
    class IAutoSave {
    public:
        virtual ~IAutoSave() = default;
        // Writes the participant's state into storage, without a flush.
        virtual void Save() = 0;
    };

    AutoSaveService();
    ~AutoSaveService();
    AutoSaveService(const AutoSaveService&) = delete;
    AutoSaveService& operator=(const AutoSaveService&) = delete;

    // Reads the interval once and starts the loop; the first pass comes one full interval later.
    void Initialize();
    // Registered twice, saved twice per pass. A participant that no longer exists is skipped.
    void RegisterService(std::weak_ptr<IAutoSave> autoSaveService);
    // Stops the loop, then SaveNow. A participant's failure stops the remaining saves and reaches the
    // caller, after what was saved before it is flushed.
    void Destroy();
    // Saves every participant, flushes and waits for the file (going to the background, teardown).
    void SaveNow();
    // The participants still alive, in registration order.
    std::vector<std::shared_ptr<IAutoSave>> Participants() const;

private:
    using ParticipantList = std::vector<std::weak_ptr<IAutoSave>>;
    // Owns what it touches, so the service may go away while the loop waits.
    static Engine::Task<> StartAutoSave(std::shared_ptr<const ParticipantList> services, int delay,
                                        Engine::CancellationToken token);
    static void SaveAll(const ParticipantList& services);

    std::shared_ptr<ParticipantList> _services;
    std::optional<Engine::CancellationSource> _saveStateTcs;
};

}  // namespace Delvik::Systems::Services
