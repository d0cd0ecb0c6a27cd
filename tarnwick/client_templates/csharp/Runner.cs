using System;
using System.Collections.Generic;
using System.Diagnostics.CodeAnalysis;
using System.IO;
using System.Net.Sockets;
using System.Text;

namespace ProjectName
{
    public class Runner
    {
        private BinaryReader reader;
        private BinaryWriter writer;

        public Runner(string host, int port, string token)
        {
            var client = new TcpClient(host, port) { NoDelay = true };
            var stream = client.GetStream();
            // A buffer each way: one BufferedStream refuses to write while
            // it holds bytes read ahead, as when two messages come at once.
            reader = new BinaryReader(new BufferedStream(stream));
            writer = new BinaryWriter(new BufferedStream(stream));
            var tokenData = Encoding.UTF8.GetBytes(token);
            writer.Write(tokenData.Length);
            writer.Write(tokenData);
            writer.Flush();
        }

        public void Run()
        {
            var myStrategy = new MyStrategy();
            var debugInterface = new DebugInterface(reader, writer);
            var running = true;
            while (running)
            {
                var message = Model.ServerMessage.ReadFrom(reader);
                if (message is Model.ServerMessage.GetAction)
                {
                    var getAction = (Model.ServerMessage.GetAction) message;
                    var action = myStrategy.GetAction(getAction.PlayerView, getAction.DebugAvailable ? debugInterface : null);
                    new Model.ClientMessage.ActionMessage(action).WriteTo(writer);
                    writer.Flush();
                }
                else if (message is Model.ServerMessage.Finish)
                {
                    running = false;
                }
                else if (message is Model.ServerMessage.DebugUpdate)
                {
                    var debugUpdate = (Model.ServerMessage.DebugUpdate) message;
                    myStrategy.DebugUpdate(debugUpdate.PlayerView, debugInterface);
                    new Model.ClientMessage.DebugUpdateDone().WriteTo(writer);
                    writer.Flush();
                }
                else
                {
                    throw new Exception("Unexpected server message");
                }
            }
        }

        public static void Main(string[] args)
        {
            string host = args.Length < 1 ? "127.0.0.1" : args[0];
            int port = args.Length < 2 ? 31001 : int.Parse(args[1]);
            string token = args.Length < 3 ? "5829147365820914" : args[2];
            new Runner(host, port, token).Run();
        }
    }
}