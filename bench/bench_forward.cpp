// Forwarding to real receivers on this machine: events per second delivered
// to mosquitto (acknowledged, QoS 1; a subscriber then reads them all) and to
// rsyslog over TCP (taken by the system, and written by rsyslog into its
// file), each batch through the queue on disk as a watch hands it over; and
// the delay from the end of a fetch (its events handed to the queue) to
// their delivery, for a fetch of 20 new events. The same through the
// archive's outbox in place of the spool file (an SQLite file, and a
// database of a PostgreSQL server started here where the build has one).
// Min and median over the repetitions; the load of the machine goes with
// the figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/archive/archive_open.h"
#include "core/forward/delivery_worker.h"
#include "core/forward/outbox_queue.h"
#include "core/forward/queue_store.h"
#include "core/forward/receivers.h"
#include "receiver_servers.h"
#include "temp_dir.h"
#if defined(QUELLON_BENCH_POSTGRES)
#include "postgres_server.h"
#endif

namespace {

using CClock = std::chrono::steady_clock;

// An event as a fetch of the sample gives it: about 400 bytes of JSON.
CForwardEvent BenchEvent(int n) {
    CForwardEvent event;
    event.station = "10.1.2.3";
    event.id = std::to_string(1000000000000000 + n);
    event.json =
        "{\"station\":\"10.1.2.3\",\"id\":\"" + event.id +
        "\",\"counter\":1,\"time\":\"2013-09-16T17:52:40.004000\",\"time_utc\":\"2013-09-16T15:"
        "52:40.004000Z\",\"task_id\":6,\"task\":\"FtpSrv\",\"address\":{\"kind\":\"ethernet\","
        "\"text\":\"Ethernet\"},\"priority\":{\"code\":5,\"name\":\"Info\"},\"code\":3082,\"text\":"
        "\"FTP login successful\",\"repeat\":0,\"info\":\"user: service\",\"info_hex\":"
        "\"757365723A2073657276696365\"}";
    event.time = {2013, 9, 16, 17, 52, 40, 4000};
    event.priorityCode = 5;
    event.priority = "Info";
    event.code = "0x0C0A";
    event.address = "Ethernet";
    event.taskId = 6;
    event.task = "FtpSrv";
    event.text = "FTP login successful";
    return event;
}

struct CReceivers {
    CTempDir folder;
    CMosquittoBroker broker{folder.Str(), false};
    CMqttSubscriber subscriber{broker.Port(), "bench/#"};
    CTempDir rsyslogFolder;
    CRsyslogServer rsyslog{rsyslogFolder.Str()};
};

CReceivers& Receivers() {
    static CReceivers receivers;
    return receivers;
}

// Where the queue lies: the spool file, or an archive's outbox.
enum EQueueStore : int64_t { kSpool = 0, kSqliteOutbox = 1, kPostgresOutbox = 2 };

CResult<std::unique_ptr<IDeliveryQueue>> OpenQueue(EQueueStore store, const std::string& url,
                                                   const CTempDir& queues) {
    if (store == kSpool) {
        return OpenDeliveryQueue(queues.Str(), QueueNameOf(url, "bench"), 1u << 30);
    }
    std::string archive = queues.File("bench.db");
#if defined(QUELLON_BENCH_POSTGRES)
    static CPostgresPassword password;
    if (store == kPostgresOutbox) {
        archive = CPostgresServer::Shared().NewDatabase();
    }
#else
    if (store == kPostgresOutbox) {
        return CStatus::Fail(EStatusKind::kUsage, "this build has no PostgreSQL server to start");
    }
#endif
    CResult<std::unique_ptr<COutboxQueue>> outbox =
        COutboxQueue::Open([archive] { return OpenEventArchive(archive, EArchiveAccess::kWrite); },
                           url, {"bench"}, 1u << 30);
    if (!outbox) {
        return outbox.Status();
    }
    return std::unique_ptr<IDeliveryQueue>(std::move(outbox).Value());
}

std::unique_ptr<CDeliveryWorker> StartWorker(const std::string& url, const CTempDir& queues,
                                             EQueueStore store = kSpool) {
    CReceiverSettings settings;
    CResult<std::unique_ptr<IReceiver>> receiver =
        MakeReceiver(ParseReceiverAddress(url).Value(), settings);
    CResult<std::unique_ptr<IDeliveryQueue>> queue = OpenQueue(store, url, queues);
    if (!queue) {
        return nullptr;
    }
    auto worker =
        std::make_unique<CDeliveryWorker>(std::move(receiver).Value(), std::move(queue).Value(),
                                          CWorkerTimings{}, [](const std::string&) {});
    worker->Start();
    return worker;
}

// Hands the events over in fetches of batch each and waits until done()
// holds; the seconds it took.
template <typename Done>
double DeliverAll(CDeliveryWorker& worker, int count, int batch, int& next, Done done) {
    const auto start = CClock::now();
    for (int sent = 0; sent < count; sent += batch) {
        std::vector<CForwardEvent> events;
        for (int i = 0; i < batch; ++i) {
            events.push_back(BenchEvent(next++));
        }
        (void)worker.Enqueue(events);
    }
    while (!done()) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return std::chrono::duration<double>(CClock::now() - start).count();
}

double Min(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

// state.range(0) events in fetches of state.range(1), queued where
// state.range(2) says (EQueueStore; the spool without it).
EQueueStore StoreOf(const benchmark::State& state) {
    return state.range(2) == kSqliteOutbox     ? kSqliteOutbox
           : state.range(2) == kPostgresOutbox ? kPostgresOutbox
                                               : kSpool;
}

void BM_ForwardToMosquitto(benchmark::State& state) {
    CReceivers& receivers = Receivers();
    CTempDir queues;
    auto worker = StartWorker(receivers.broker.Url("bench"), queues, StoreOf(state));
    if (!worker) {
        state.SkipWithError("no queue");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    int next = 0;
    for (auto _ : state) {
        const size_t before = receivers.subscriber.Count();
        const double seconds = DeliverAll(*worker, count, static_cast<int>(state.range(1)), next,
                                          [&] { return worker->Counts().queued == 0; });
        // Until the subscriber has them too (not timed: the broker's pace).
        if (!receivers.subscriber.WaitFor(before + static_cast<size_t>(count),
                                          std::chrono::seconds(60))) {
            state.SkipWithError("the subscriber did not get every message");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * count);
    worker->Finish(CClock::now() + std::chrono::seconds(5));
}

void BM_ForwardToRsyslogTcp(benchmark::State& state) {
    CReceivers& receivers = Receivers();
    CTempDir queues;
    const std::string url = "syslog+tcp://127.0.0.1:" + std::to_string(receivers.rsyslog.TcpPort());
    auto worker = StartWorker(url, queues, StoreOf(state));
    if (!worker) {
        state.SkipWithError("no queue");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    int next = 0;
    for (auto _ : state) {
        const double seconds = DeliverAll(*worker, count, static_cast<int>(state.range(1)), next,
                                          [&] { return worker->Counts().queued == 0; });
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * count);
    // rsyslog has written them all too (not timed: its own file's pace).
    static size_t written = 0;
    written += static_cast<size_t>(next);
    if (!receivers.rsyslog.WaitFor(written, std::chrono::seconds(120))) {
        state.SkipWithError("rsyslog did not write every message");
    }
    worker->Finish(CClock::now() + std::chrono::seconds(5));
}

// 20,000 events in fetches of 1000 (events per second), and one fetch of 20
// (the delay from its end to the last delivery), through the spool, then
// through each archive's outbox; min and median of seven.
void ForwardArguments(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"events", "fetch", "queue"});
    for (const int64_t store : {kSpool, kSqliteOutbox, kPostgresOutbox}) {
        bench->Args({20000, 1000, store})->Args({20, 20, store});
    }
    bench->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(7)
        ->ComputeStatistics("min", Min)
        ->ReportAggregatesOnly(true);
}
BENCHMARK(BM_ForwardToMosquitto)->Apply(ForwardArguments);
BENCHMARK(BM_ForwardToRsyslogTcp)->Apply(ForwardArguments);

}  // namespace
