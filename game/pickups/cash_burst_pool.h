// CashVfxPool: the level's pool of cash bursts (GenericObjectPool<CashVfx>, nothing added). Its
// template is an inactive burst object of the level; when more bursts overlap than it holds the
// pool makes another batch, so each collected cash shows its own. The levels' pool
// (prefabs/pickups/cash_vfx_pool.json) makes four at the first cash: a burst lasts 0.9 s and
// a line of cash comes 0.3 s apart, so four cover a line without another batch mid-drive.
#pragma once

#include "engine/data/type_info.h"
#include "game/pickups/cash_burst.h"
#include "tools/helpers/generic_object_pool.h"

namespace game {

class CashVfxPool : public tools::helpers::GenericObjectPool<CashVfx> {
public:
    // An idle burst from the level's pool, or null when there is no pool (or it has nothing to copy).
    static CashVfx* Burst() {
        GenericObjectPool<CashVfx>* pool = Instance().Get();
        return pool ? pool->Get() : nullptr;
    }

    static void Describe(engine::TypeBuilder<CashVfxPool>& t) { DescribeBase(t); }
};

}  // namespace game
