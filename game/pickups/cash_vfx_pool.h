// CashVfxPool: the level's pool of cash bursts (GenericObjectPool<CashVfx>, nothing added). Its
// template is an inactive burst object of the level; when two bursts overlap the pool makes
// another copy, so each collected cash shows its own.
#pragma once

#include "engine/data/type_info.h"
#include "game/pickups/cash_vfx.h"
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
