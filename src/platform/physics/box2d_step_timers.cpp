#include "physics/box2d_step_timers.h"

#if defined(__linux__) && defined(__x86_64__)
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#endif

namespace kiln {

#if defined(__linux__) && defined(__x86_64__)
namespace {

int ZeroTimeOfDay(struct timeval* tv, void*) {
    if (tv) {
        tv->tv_sec = 0;
        tv->tv_usec = 0;
    }
    return 0;
}

// Stand-ins for the timer's own members (the object comes first, as for
// any member function): a timer starts nowhere and always reads zero, so
// timing a step costs a call and a return.
void TimerStartsNowhere(void*) {}
float TimerReadsZero(const void*) { return 0.0f; }

struct Redirect {
    const char* symbol;
    void* to;
};
const Redirect kRedirects[] = {
    {"gettimeofday", reinterpret_cast<void*>(&ZeroTimeOfDay)},
    {"_ZN7b2TimerC1Ev", reinterpret_cast<void*>(&TimerStartsNowhere)},
    {"_ZN7b2Timer5ResetEv", reinterpret_cast<void*>(&TimerStartsNowhere)},
    {"_ZNK7b2Timer15GetMillisecondsEv", reinterpret_cast<void*>(&TimerReadsZero)},
};

void* RedirectFor(const char* symbol) {
    for (const Redirect& r : kRedirects) {
        if (std::strcmp(symbol, r.symbol) == 0) return r.to;
    }
    return nullptr;
}

// Finds the physics library's PLT slots of gettimeofday and of the timer's
// members in its relocation table and points them at the stand-ins.
int RedirectInObject(dl_phdr_info* info, size_t, void* done) {
    if (!info->dlpi_name || !std::strstr(info->dlpi_name, "libbox2d.so")) return 0;
    const ElfW(Dyn)* dynamic = nullptr;
    uintptr_t readOnlyFrom = 0, readOnlyTo = 0;  // made read-only after relocation
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type == PT_DYNAMIC) dynamic = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + ph.p_vaddr);
        if (ph.p_type == PT_GNU_RELRO) {
            readOnlyFrom = info->dlpi_addr + ph.p_vaddr;
            readOnlyTo = readOnlyFrom + ph.p_memsz;
        }
    }
    if (!dynamic) return 1;
    const ElfW(Rela)* relocations = nullptr;
    size_t relocationBytes = 0;
    const ElfW(Sym)* symbols = nullptr;
    const char* names = nullptr;
    bool rela = false;
    for (const ElfW(Dyn)* d = dynamic; d->d_tag != DT_NULL; ++d) {
        switch (d->d_tag) {
            case DT_JMPREL: relocations = reinterpret_cast<const ElfW(Rela)*>(d->d_un.d_ptr); break;
            case DT_PLTRELSZ: relocationBytes = d->d_un.d_val; break;
            case DT_SYMTAB: symbols = reinterpret_cast<const ElfW(Sym)*>(d->d_un.d_ptr); break;
            case DT_STRTAB: names = reinterpret_cast<const char*>(d->d_un.d_ptr); break;
            case DT_PLTREL: rela = d->d_un.d_val == DT_RELA; break;
            default: break;
        }
    }
    if (!relocations || !symbols || !names || !rela) return 1;
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    bool timeOfDay = false;
    for (size_t i = 0; i < relocationBytes / sizeof(ElfW(Rela)); ++i) {
        const ElfW(Rela)& r = relocations[i];
        if (ELF64_R_TYPE(r.r_info) != R_X86_64_JUMP_SLOT) continue;
        const char* symbol = names + symbols[ELF64_R_SYM(r.r_info)].st_name;
        void* to = RedirectFor(symbol);
        if (!to) continue;
        const uintptr_t at = info->dlpi_addr + r.r_offset;
        auto* slot = reinterpret_cast<void**>(at);
        // A slot bound at load time lies in memory made read-only since:
        // opened for the one write, read-only again after it.
        const bool readOnly = at >= readOnlyFrom && at < readOnlyTo;
        void* start = reinterpret_cast<void*>(at & ~(page - 1));
        if (readOnly && mprotect(start, page, PROT_READ | PROT_WRITE) != 0) continue;
        *slot = to;
        if (readOnly) mprotect(start, page, PROT_READ);
        if (std::strcmp(symbol, "gettimeofday") == 0) timeOfDay = true;
    }
    // The clock is what makes the profile read zero; the timer's members
    // are spared only when the library calls them through its PLT.
    *static_cast<bool*>(done) = timeOfDay;
    return 1;
}

}  // namespace

bool SilenceBox2dStepTimers() {
    static const bool done = [] {
        bool redirected = false;
        dl_iterate_phdr(&RedirectInObject, &redirected);
        return redirected;
    }();
    return done;
}
#else
bool SilenceBox2dStepTimers() { return false; }
#endif

}  // namespace kiln
