#pragma once
// A root whose capability set is split: uid 0, without one of the powers
// root usually has. Changes the process for good: call it in a forked child
// only (IN_CHILD_WITH_LOG).
namespace test_support {

// Takes `capability` (CAP_DAC_OVERRIDE, …) out of the effective set; the
// permitted set keeps it. Aborts the child when the system refuses.
void drop_effective_capability(int capability);

}  // namespace test_support
